// The picture strip with many photos: resident memory and the time until every thumbnail is
// decoded; and the preview with one huge photo: the longest the event loop stood still.
// Used by benchmarks/strip-500.sh and benchmarks/preview-50mp.sh.
//   tessaly-strip-bench make FOLDER COUNT [WIDTH HEIGHT]   writes COUNT photo-like JPEGs
//   tessaly-strip-bench run FOLDER       adds every JPEG of FOLDER to a strip, offscreen
//   tessaly-strip-bench preview FILE     shows FILE in the preview, offscreen

#include "uImageStrip.h"
#include "uPreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Smooth colour fields with fine grain, as a camera's photo: JPEG sizes and decode times of
// real 6-megapixel photos, and no two alike.
QImage MakePhoto(int seed, QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    QRandomGenerator random(quint32(seed) + 1);
    const double fx = 0.001 + random.bounded(0.004), fy = 0.001 + random.bounded(0.004);
    const double phase = random.bounded(6.28);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int grain = int(random.bounded(17)) - 8;
            const int r = int(127 + 100 * std::sin(x * fx + phase)) + grain;
            const int g = int(127 + 100 * std::sin(y * fy + 2 * phase)) + grain;
            const int b = int(127 + 100 * std::sin((x + y) * (fx + fy) / 2)) + grain;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return photo;
}

int Make(const QString &folder, int count, QSize size)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/photo-%2.jpg").arg(folder).arg(i, 3, 10, QLatin1Char('0'));
        if (!QFile::exists(path))
            QThreadPool::globalInstance()->start([i, path, size] { MakePhoto(i, size).save(path, "JPEG", 90); });
    }
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}

// Kilobytes of the process's current and peak resident memory, from the kernel.
long MemoryLine(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

int Run(const QString &folder)
{
    QStringList paths;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        paths << folder + QLatin1Char('/') + name;

    TImageStrip strip;
    strip.resize(180, 900);
    strip.show();
    QApplication::processEvents();
    const long startKiB = MemoryLine("VmRSS:");

    QElapsedTimer timer;
    QObject::connect(&strip, &TImageStrip::thumbnailsIdle, qApp, &QApplication::quit);
    timer.start();
    strip.appendPictures(paths);
    const double appendMs = timer.nsecsElapsed() / 1e6;
    QApplication::exec();
    const qint64 idleMs = timer.elapsed();

    std::printf("%lld photos: appendPictures returned after %.1f ms, thumbnails idle after %.1f s\n",
                static_cast<long long>(paths.size()), appendMs, idleMs / 1000.0);
    std::printf("resident memory: %.0f MiB before adding, %.0f MiB at idle, peak %.0f MiB\n", startKiB / 1024.0,
                MemoryLine("VmRSS:") / 1024.0, MemoryLine("VmHWM:") / 1024.0);
    strip.clearAll();
    return 0;
}

// A timer ticking every 10 ms measures how long the event loop stands still at most.
int Preview(const QString &file)
{
    TPreview preview;
    preview.resize(1000, 700);
    preview.show();
    QApplication::processEvents();

    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTick.restart());
    });
    QElapsedTimer timer;
    QObject::connect(&preview, &TPreview::pictureShown, [&] {
        preview.fitWidth();
        QTimer::singleShot(200, qApp, &QApplication::quit); // a few frames at the new zoom
    });
    QObject::connect(&preview, &TPreview::pictureFailed, qApp, &QApplication::quit);
    ticker.start(10);
    sinceTick.start();
    timer.start();
    preview.showPicture(file);
    QApplication::exec();

    std::printf("%d x %d picture shown and fitted after %.1f s; the event loop stood still for %lld ms at most\n",
                preview.pictureSize().width(), preview.pictureSize().height(), (timer.elapsed() - 200) / 1000.0,
                static_cast<long long>(longestStall));
    std::printf("resident memory: peak %.0f MiB\n", MemoryLine("VmHWM:") / 1024.0);
    return preview.pictureSize().isEmpty() ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("make") && (argc == 4 || argc == 6)) {
        const QSize size = argc == 6 ? QSize(std::atoi(argv[4]), std::atoi(argv[5])) : QSize(3000, 2000);
        return Make(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), size);
    }
    if ((mode == QLatin1String("run") || mode == QLatin1String("preview")) && argc == 3) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const QString target = QString::fromLocal8Bit(argv[2]);
        return mode == QLatin1String("run") ? Run(target) : Preview(target);
    }
    std::fprintf(stderr, "usage: %s make FOLDER COUNT [WIDTH HEIGHT] | run FOLDER | preview FILE\n", argv[0]);
    return 2;
}
