#pragma once

// Separable resampling: the Hermite filter (a smooth cubic with support 1, widened when
// shrinking) for the book's thumbnails, and Lanczos-3 for pictures made smaller, which keeps
// their detail sharp without aliasing.

#include <QImage>
#include <stop_token>

// The picture resampled to exactly width x height; the aspect ratio is not kept. Null once
// `stop` is requested: it is looked at between rows.
QImage ResampleHermite(const QImage &source, int width, int height, std::stop_token stop = {});
QImage ResampleLanczos(const QImage &source, int width, int height, std::stop_token stop = {});
