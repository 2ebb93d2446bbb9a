; Destructive list operations: a list of lists cut in halves and spliced
; together again with set-car! and set-cdr!.
(define append-in-place
  (lambda (a b)
    (if (null? a) b (begin (set-cdr! (last-pair-of a) b) a))))
(define last-pair-of (lambda (l) (if (null? (cdr l)) l (last-pair-of (cdr l)))))
(define nils (lambda (n) (let ((a '())) (do ((j n (- j 1))) ((= j 0) a) (set! a (cons '() a))))))
(define cut-after
  (lambda (a j i)
    (do ((j j (- j 1)) (a a (cdr a))) ((= j 0) a) (set-car! a i))))
(define take-half
  (lambda (l1 i)
    (let ((n (quotient (length (car l1)) 2)))
      (if (= n 0)
          (begin (set-car! l1 '()) (car l1))
          (let ((a (cut-after (car l1) (- n 1) i)))
            (let ((x (cdr a))) (set-cdr! a '()) x))))))
(define destructive
  (lambda (n m)
    (let ((l (nils 10)))
      (do ((i n (- i 1))) ((= i 0) (length (car l)))
        (if (null? (car l))
            (do ((l l (cdr l))) ((null? l) 0)
              (if (null? (car l)) (set-car! l (cons '() '())))
              (append-in-place (car l) (nils m)))
            (do ((l1 l (cdr l1)) (l2 (cdr l) (cdr l2))) ((null? l2) 0)
              (set-cdr! (cut-after (car l2) (quotient (length (car l2)) 2) i)
                        (take-half l1 i))))))))
(display (destructive 3000 50)) (newline)
