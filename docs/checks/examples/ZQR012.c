/* Multiplies dx by dy from a grid struct passed by value. */
struct grid { double dx, dy, dz; int nx, ny, nz; };

double cell_area(struct grid g) {
  return g.dx * g.dy;
}
