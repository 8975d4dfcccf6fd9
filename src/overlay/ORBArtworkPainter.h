#pragma once
// The vector drawings behind the overlay artwork. Each is drawn in its design
// coordinates (top-left origin, design size); the caller scales the painter.
#include <QSize>

class QPainter;

enum class ORBArtworkKind { Unknown, MeterBase, MeterBaseVertical, Indicator, Title, GPSIcon, StartFlag, GoalFlag };

QSize orbArtworkDesignSize(ORBArtworkKind kind, int themeType);
void orbPaintArtwork(QPainter& painter, ORBArtworkKind kind, int themeType, int frame);
