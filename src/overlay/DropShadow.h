#pragma once
// Soft drop shadows for overlay pictures.
#include <QImage>

namespace orbalo {

// Puts a black shadow of the picture's own alpha under it: moved by (dx, dy)
// pixels (y down), blurred to roughly a Gaussian of the given radius, with the
// opacity. The picture must be ARGB32 premultiplied and large enough to hold
// the shadow.
void applyDropShadow(QImage& image, int dx, int dy, double radius, double opacity);

} // namespace orbalo
