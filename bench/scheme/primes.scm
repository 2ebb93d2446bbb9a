; Primes below 6000 by trial division against the primes found so far,
; kept in a list: list walks, remainder and comparisons.
(define prime?
  (lambda (n ps)
    (cond ((null? ps) 1)
          ((> (* (car ps) (car ps)) n) 1)
          ((= (remainder n (car ps)) 0) 0)
          (else (prime? n (cdr ps))))))
(define primes-below
  (lambda (limit)
    (let ((ps (list 2)) (last-pair (list 2)) (count 1))
      (set! ps last-pair)
      (do ((n 3 (+ n 2))) ((> n limit) count)
        (if (= (prime? n ps) 1)
            (let ((cell (list n)))
              (set-cdr! last-pair cell)
              (set! last-pair cell)
              (set! count (+ count 1))))))))
(define repeat-primes (lambda (k) (let ((r 0)) (do ((k k (- k 1))) ((= k 0) r) (set! r (primes-below 6000))))))
(display (repeat-primes 10))
(newline)
