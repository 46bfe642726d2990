// The baseline of the start-up and memory benchmarks: the least that a Qt
// Widgets program like the setup screen does, one window of the same size
// with one combo box.

#include <QApplication>
#include <QComboBox>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(481, 354);
    QComboBox list(&window);
    list.setGeometry(262, 92, 205, 24);
    list.addItem(QStringLiteral("Кемерово г."));
    window.show();
    return app.exec();
}
