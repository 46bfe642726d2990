/*
 * Picks one shrink factor before Qt starts and works out where a window's frame goes. On Windows,
 * primaryScreenMetrics measures the screen in its own pixels. scaleToFit has fittingScale turn
 * such metrics into a factor and, if it is below 1, passes it to Qt through the environment.
 * framePosition is plain arithmetic that shares no state with the rest.
 */
#include "screenfit.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_WIN
#include <shellscalingapi.h>
#include <windows.h>
#endif

namespace ui {

double fittingScale(const ScreenMetrics &screen, const QSize &window)
{
    const double across = (screen.workArea.width() - screen.frame.left() - screen.frame.right())
                          / (window.width() * screen.systemScale);
    // A work area 728 high, a frame of 31 + 8 and a window of 800 at system scale 1 give 689 / 800
    // = 0.861, floored to 0.86.
    const double down = (screen.workArea.height() - screen.frame.top() - screen.frame.bottom())
                        / (window.height() * screen.systemScale);
    // Rounded down: Qt rounds each window's size and place to whole pixels.
    const double hundredths = std::floor(std::min(across, down) * 100) / 100;
    return std::clamp(hundredths, SmallestScale, 1.0);
}

QPoint framePosition(const QSize &frame, const QRect &workArea)
{
    QRect placed(QPoint(), frame);
    placed.moveCenter(workArea.center());
    if (frame.width() > workArea.width())
        placed.moveLeft(workArea.left());
    // A frame 900 high in rows 0 to 727 gets its top at -172, so its upper part is cut.
    if (frame.height() > workArea.height())
        placed.moveBottom(workArea.bottom());
    return placed.topLeft();
}

void scaleToFit(const ScreenMetrics &screen, const QSize &window)
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return;
    const double scale = fittingScale(screen, window);
    if (scale < 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'f', 2));
}

#ifdef Q_OS_WIN
std::optional<ScreenMetrics> primaryScreenMetrics()
{
    const HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (!GetMonitorInfoW(monitor, &info)
        || GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK || dpiY == 0)
        return std::nullopt;
    // The frame of a resizable window with a caption, the largest that a
    // window of the program has.
    RECT frame{};
    if (!AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpiY))
        return std::nullopt;
    const RECT &work = info.rcWork;
    // Grown from an empty rectangle, left and top come out negative, hence their signs; 144 DPI
    // gives 1.5.
    return ScreenMetrics{QSize(work.right - work.left, work.bottom - work.top), dpiY / 96.0,
                         QMargins(-frame.left, -frame.top, frame.right, frame.bottom)};
}
#endif

} // namespace ui
