/* Multiplies in double precision, as 0.5 is a double, then narrows. */
float half(float x) {
  return x * 0.5;
}
