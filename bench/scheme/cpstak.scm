; Takeuchi's function in continuation-passing style: a closure per call.
(define cpstak
  (lambda (x y z)
    (letrec ((tak (lambda (x y z k)
                    (if (not (< y x))
                        (k z)
                        (tak (- x 1) y z
                             (lambda (v1)
                               (tak (- y 1) z x
                                    (lambda (v2)
                                      (tak (- z 1) x y
                                           (lambda (v3) (tak v1 v2 v3 k)))))))))))
      (tak x y z (lambda (a) a)))))
(define repeat-cpstak (lambda (k) (do ((k k (- k 1)) (r 0 (cpstak 18 12 6))) ((= k 0) r))))
(display (repeat-cpstak 4)) (newline)
