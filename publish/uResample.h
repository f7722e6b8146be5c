#pragma once

// Resampling with the Hermite filter (a smooth cubic with support 1, widened when shrinking),
// used for the book's thumbnails.

#include <QImage>

// The picture resampled to exactly width x height; the aspect ratio is not kept.
QImage ResampleHermite(const QImage &source, int width, int height);
