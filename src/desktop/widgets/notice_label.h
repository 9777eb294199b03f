#pragma once
// A line or two under a field that tells the user what the page could not take or could
// not show: a rejected entry, a limit that left something out. It takes no room in the tab
// order and no keys; it is empty, and hidden, when there is nothing to say.

#include <QLabel>
#include <QString>
#include <QStringList>

namespace molarix {

class NoticeLabel : public QLabel {
  public:
    explicit NoticeLabel(QWidget* parent = nullptr) : QLabel(parent) {
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTextFormat(Qt::PlainText);
        setFocusPolicy(Qt::NoFocus);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, QColor(0x99, 0x00, 0x00));
        setPalette(p);
        hide();
    }

    // The notices, one per line; none hides the label.
    void setNotices(const QStringList& notices) {
        const QString text = notices.join(QLatin1Char('\n'));
        setText(text);
        setToolTip(text);
        setVisible(!text.isEmpty());
    }
};

}  // namespace molarix
