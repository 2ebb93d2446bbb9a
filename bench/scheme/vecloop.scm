; Vector loop: fill a vector of 1000 elements and sum it, 300 times.
(define fill-and-sum
  (lambda (v)
    (do ((i 0 (+ i 1))) ((= i 1000))
      (vector-set! v i (remainder i 7)))
    (let ((sum 0))
      (do ((i 0 (+ i 1))) ((= i 1000) sum)
        (set! sum (+ sum (vector-ref v i)))))))
(define repeat-vector (lambda (k) (let ((v (make-vector 1000 0)) (r 0)) (do ((k k (- k 1))) ((= k 0) r) (set! r (fill-and-sum v))))))
(display (repeat-vector 300))
(newline)
