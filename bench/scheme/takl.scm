; Takeuchi's function on lists: lengths stand for the numbers.
(define listn (lambda (n) (if (= n 0) '() (cons n (listn (- n 1))))))
(define shorterp
  (lambda (x y)
    (and (not (null? y)) (or (null? x) (shorterp (cdr x) (cdr y))))))
(define mas
  (lambda (x y z)
    (if (not (shorterp y x))
        z
        (mas (mas (cdr x) y z) (mas (cdr y) z x) (mas (cdr z) x y)))))
(define l18 (listn 18))
(define l12 (listn 12))
(define l6 (listn 6))
(define repeat-takl (lambda (k) (do ((k k (- k 1)) (r 0 (length (mas l18 l12 l6)))) ((= k 0) r))))
(display (repeat-takl 2)) (newline)
