#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace hv {

// The splash window shown while the windows and the data module are created;
// its progress bar counts the creation steps.
class Tfrmnyito : public QWidget {
    Q_OBJECT
public:
    // `picture` empty or unreadable: the red background alone.
    explicit Tfrmnyito(const QString& picture, int steps, QWidget* parent = nullptr);

    // One creation step done: the bar moves on and is painted at once.
    void advance();
    QProgressBar* progressBar() const { return m_pb; }
    QLabel* versionLabel() const { return m_label; }
    QLabel* image() const { return m_image; }

private:
    QLabel* m_image;
    QLabel* m_label;
    QProgressBar* m_pb;
};

} // namespace hv
