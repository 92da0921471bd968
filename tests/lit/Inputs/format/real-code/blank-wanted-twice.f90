x =/f
