; Doubly recursive calls: (fib 23), twenty times.
(define fib (lambda (n) (if (< n 2) n (+ (fib (- n 1)) (fib (- n 2))))))
(define repeat-fib (lambda (k) (do ((k k (- k 1)) (r 0 (fib 23))) ((= k 0) r))))
(display (repeat-fib 20)) (newline)
