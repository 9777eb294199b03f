#pragma once
// The application object. Every event runs inside notify(): a run-time error thrown by a
// handler (or by anything it called) ends that event, the standard error box shows the
// message under the title "Molarix", and the next event runs normally. Any other exception
// is caught the same way: its text after "Interner Fehler: ", or "Interner Fehler" alone
// when it carries none.

#include <QApplication>
#include <functional>

namespace molarix {

class MolarixApplication : public QApplication {
    Q_OBJECT
  public:
    MolarixApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Tests replace the modal box by a recorder so that a run can go on unattended.
    using ErrorSink = std::function<void(const QString& message)>;
    void setErrorSink(ErrorSink sink) { sink_ = std::move(sink); }
    void showError(const QString& message);

  private:
    ErrorSink sink_;
};

// The standard error box: stop icon, title "Molarix", the message.
void showErrorBox(const QString& message);

}  // namespace molarix
