#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// The program's windows keep the sizes of their design. Where the screen's
// work area (the screen less the taskbar) is too small for the largest of
// them with its frame, Qt's scaling shrinks every window by one factor,
// chosen once at start, rather than letting the screen cut them.
namespace ui {

// A screen as the scaling is chosen from, in the screen's own pixels.
struct ScreenMetrics
{
    QSize workArea;
    double systemScale = 1; // the system's own scaling of the screen: 1.5 for 150 %
    QMargins frame;         // what the system draws around a window's client area
};

// The smallest factor: below it the texts would no longer be read.
constexpr double SmallestScale = 0.5;

// The factor, in hundredths, by which Qt's scaling must shrink a window of
// `window` (in the program's own pixels) so that it and its frame fit the
// work area: 1 where they fit as they are, never below SmallestScale.
double fittingScale(const ScreenMetrics &screen, const QSize &window);

// Where a window's frame stands in the work area: in the middle; a frame
// larger than the work area keeps its bottom and its left edge inside,
// where the windows have their buttons.
QPoint framePosition(const QSize &frame, const QRect &workArea);

// Sets Qt's scale factor for a window of `window` on `screen`; called before
// the application is made, as Qt reads it then. A factor that the user set
// (QT_SCALE_FACTOR) stands.
void scaleToFit(const ScreenMetrics &screen, const QSize &window);

#ifdef Q_OS_WIN
// The primary screen, where the windows open, as Windows tells it before Qt
// starts: its work area, its DPI and the frame of a window with a caption.
std::optional<ScreenMetrics> primaryScreenMetrics();
#endif

} // namespace ui
