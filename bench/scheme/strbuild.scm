; String builder: a string grown by string-append to 800 characters, from
; pieces cut with substring, 200 times.
(define build-string
  (lambda (n)
    (let ((s "") (piece "abcdefghij"))
      (do ((i 0 (+ i 1))) ((= i n) (string-length s))
        (set! s (string-append s (substring piece (remainder i 10) (+ (remainder i 10) 1))))))))
(define repeat-strings (lambda (k) (let ((r 0)) (do ((k k (- k 1))) ((= k 0) r) (set! r (build-string 800))))))
(display (repeat-strings 200))
(newline)
