#include "ui/Form1.h"
#include "ui/app_state.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(gdx::ui::ApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_STRING));
    gdx::ui::Form1 form1;
    form1.show();
    return app.exec();
}
