// The hidden owner window, apart from the rest of the application object: a
// program without windows (the command line) does not load Qt's widgets.
#include <QWidget>

#include "Application.h"

namespace platform {

QWidget* Application::ownerWidget()
{
    if (!owner_) {
        owner_ = std::make_unique<QWidget>();
        owner_->setObjectName(QStringLiteral("Application"));
        releaseOwnerAtApplicationEnd();
    }
    return owner_.get();
}

} // namespace platform
