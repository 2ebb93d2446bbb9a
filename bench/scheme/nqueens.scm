; Counting the placements of eight queens: list walks and small closures.
(define one-to (lambda (n) (let ((l '())) (do ((i n (- i 1))) ((= i 0) l) (set! l (cons i l))))))
(define ok?
  (lambda (row dist placed)
    (or (null? placed)
        (and (not (= (car placed) (+ row dist)))
             (not (= (car placed) (- row dist)))
             (ok? row (+ dist 1) (cdr placed))))))
(define try-it
  (lambda (x y z)
    (if (null? x)
        (if (null? y) 1 0)
        (+ (if (ok? (car x) 1 z) (try-it (append (cdr x) y) '() (cons (car x) z)) 0)
           (try-it (cdr x) (cons (car x) y) z)))))
(define queens (lambda (n) (try-it (one-to n) '() '())))
(define repeat-queens (lambda (k) (let ((r 0)) (do ((k k (- k 1))) ((= k 0) r) (set! r (queens 8))))))
(display (repeat-queens 10))
(newline)
