/*
 * Forwards a merge to the component behind IPDFSplitMerge, creating it on the first call and
 * keeping it for later ones, and turns its failures into EComponentError.
 */
#include "PDFSplitMerge_TLB.h"
#include "PDFSplitMergeInterface.h"
#include "platform/ComponentError.h"
#include "platform/ComponentFactory.h"
#include "platform/SystemError.h"

TCPDFSplitMergeObj::TCPDFSplitMergeObj() = default;

// Defined here because unique_ptr needs the complete ComponentInstance to delete it, and the
// header only declares that class.
TCPDFSplitMergeObj::~TCPDFSplitMergeObj() = default;

IPDFSplitMerge* TCPDFSplitMergeObj::defaultInterface()
{
    if (!interface_) {
        try {
            // The instance stays local until the query succeeds. If either call throws, interface_
            // is still null and the next Merge tries again.
            auto instance = std::make_unique<platform::ComponentInstance>(
                platform::createComponentInstance(CLASS_CPDFSplitMergeObj));
            interface_ = instance->query<IPDFSplitMerge>(IID_IPDFSplitMerge);
            instance_ = std::move(instance);
        } catch (const platform::ComponentFailure& failure) {
            throw platform::EComponentError(failure.code(), QString::fromUtf8(failure.what()));
        }
    }
    return interface_;
}

void TCPDFSplitMergeObj::Merge(const QString& strInFiles, const QString& strOutFile)
{
    IPDFSplitMerge* merger = defaultInterface();
    const platform::HResult result = merger->Merge(strInFiles.toUtf8().constData(), strOutFile.toUtf8().constData());
    // The component words the system's reasons in Portuguese: they are
    // shown in the session's language.
    if (!platform::succeeded(result))
        throw platform::EComponentError(
            result, platform::translateSystemReasons(QString::fromUtf8(merger->ErrorMessage())));
}
