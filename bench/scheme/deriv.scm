; Symbolic differentiation of one expression, many times: list building
; and dispatch on the operator.
(define deriv-aux (lambda (a) (list '/ (deriv a) a)))
(define deriv
  (lambda (a)
    (cond ((not (pair? a)) (if (eq? a 'x) 1 0))
          ((eq? (car a) '+) (cons '+ (map-deriv (cdr a))))
          ((eq? (car a) '-) (cons '- (map-deriv (cdr a))))
          ((eq? (car a) '*) (list '* a (cons '+ (map-deriv-aux (cdr a)))))
          ((eq? (car a) '/)
           (list '- (list '/ (deriv (cadr a)) (caddr a))
                 (list '/ (cadr a) (list '* (caddr a) (caddr a) (deriv (caddr a))))))
          (else 'error))))
(define map-deriv (lambda (l) (if (null? l) '() (cons (deriv (car l)) (map-deriv (cdr l))))))
(define map-deriv-aux (lambda (l) (if (null? l) '() (cons (deriv-aux (car l)) (map-deriv-aux (cdr l))))))
(define expr '(+ (* 3 x x) (* a x x) (* b x) 5))
(define repeat-deriv (lambda (k) (do ((k k (- k 1)) (r '() (deriv expr))) ((= k 0) (length r)))))
(display (repeat-deriv 20000)) (newline)
