; Message sends: 100000 sends to an instance whose class defines the
; method, then 100000 found eight classes up the chain. A class is a
; vector of its superclass and an association list of its methods; a send
; walks the chain, as a class-based lookup does.
(define make-class (lambda (super) (vector super '())))
(define add-method (lambda (c name m) (vector-set! c 1 (cons (cons name m) (vector-ref c 1)))))
(define lookup
  (lambda (c name)
    (let ((hit (assq name (vector-ref c 1))))
      (if hit (cdr hit) (lookup (vector-ref c 0) name)))))
(define make-instance (lambda (c) (vector c)))
(define send (lambda (o name) ((lookup (vector-ref o 0) name) o)))
(define Near (make-class #f))
(add-method Near 'ping (lambda (self) 1))
(define C1 (make-class #f))
(add-method C1 'ping (lambda (self) 1))
(define C2 (make-class C1))
(define C3 (make-class C2))
(define C4 (make-class C3))
(define C5 (make-class C4))
(define C6 (make-class C5))
(define C7 (make-class C6))
(define C8 (make-class C7))
(define send-loop
  (lambda (o n) (do ((i 0 (+ i 1))) ((= i n) i) (send o 'ping))))
(define repeat-sends
  (lambda (o k) (do ((k k (- k 1)) (r 0 (+ r (send-loop o 20000)))) ((= k 0) r))))
(display (repeat-sends (make-instance Near) 5)) (newline)
(display (repeat-sends (make-instance C8) 5)) (newline)
