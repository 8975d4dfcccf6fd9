#pragma once
// The vector drawings behind the overlay artwork. Each is drawn in its design
// coordinates (top-left origin, design size); the caller scales the painter.
#include <QSize>

class QPainter;

namespace orbalo {

enum class ArtworkKind { Unknown, MeterBase, MeterBaseVertical, Indicator, Title, GPSIcon, StartFlag, GoalFlag };

QSize artworkDesignSize(ArtworkKind kind, int themeType);
void paintArtwork(QPainter& painter, ArtworkKind kind, int themeType, int frame);

} // namespace orbalo
