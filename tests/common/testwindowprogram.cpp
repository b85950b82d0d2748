// A small application window with a known picture, for the window-sharing
// tests: orbel_testwindow <title> <left colour> <right colour>
// Its left half is one colour, its right half the other. It runs until killed.

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class PictureWindow : public QWidget
{
public:
    PictureWindow(const QColor &left, const QColor &right)
        : m_left(left)
        , m_right(right)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), m_left);
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), m_right);
    }

private:
    QColor m_left;
    QColor m_right;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 6)
        return 2;
    PictureWindow window(QColor(QString::fromLatin1(argv[2])), QColor(QString::fromLatin1(argv[3])));
    window.setWindowTitle(QString::fromUtf8(argv[1]));
    window.setGeometry(QString::fromLatin1(argv[4]).toInt(), QString::fromLatin1(argv[5]).toInt(), 480, 300);
    window.show();
    return app.exec();
}
