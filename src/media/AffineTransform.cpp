/*
 * Converts the transform for Qt, which multiplies row vectors the same way.
 */
#include "media/AffineTransform.h"

#include <QTransform>

namespace orbalo {

namespace media {

QTransform AffineTransform::toQTransform() const
{
    return QTransform(a, b, c, d, tx, ty);
}

} // namespace media

} // namespace orbalo
