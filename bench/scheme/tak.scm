; Takeuchi's function: (tak 18 12 6), ten times.
(define tak
  (lambda (x y z)
    (if (< y x)
        (tak (tak (- x 1) y z) (tak (- y 1) z x) (tak (- z 1) x y))
        z)))
(define repeat-tak (lambda (k) (do ((k k (- k 1)) (r 0 (tak 18 12 6))) ((= k 0) r))))
(display (repeat-tak 10)) (newline)
