; Tree allocation: complete binary trees of depth 12 built and walked, 40
; times; nearly every cell becomes garbage, so the collector runs often.
(define make-tree (lambda (d) (if (= d 0) '() (cons (make-tree (- d 1)) (make-tree (- d 1))))))
(define count-tree (lambda (t) (if (null? t) 1 (+ (count-tree (car t)) (count-tree (cdr t))))))
(define repeat-trees (lambda (k) (let ((r 0)) (do ((k k (- k 1))) ((= k 0) r) (set! r (count-tree (make-tree 12)))))))
(display (repeat-trees 40))
(newline)
