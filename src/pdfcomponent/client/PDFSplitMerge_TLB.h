#pragma once
// The module's wrapper of the PDF split-and-merge component class. The
// component object is created on first use from the component registry and
// released with the wrapper.
#include <QString>
#include <memory>

class IPDFSplitMerge;
namespace platform {
class ComponentInstance;
}

class TCPDFSplitMergeObj {
public:
    TCPDFSplitMergeObj();
    ~TCPDFSplitMergeObj();
    TCPDFSplitMergeObj(const TCPDFSplitMergeObj&) = delete;
    TCPDFSplitMergeObj& operator=(const TCPDFSplitMergeObj&) = delete;

    // Writes every page of the files in strInFiles (paths joined by "|"), in
    // order, into one PDF at strOutFile. Throws platform::EComponentError when
    // the class is not registered, its library cannot be loaded, or the merge
    // fails.
    void Merge(const QString& strInFiles, const QString& strOutFile);

private:
    IPDFSplitMerge* defaultInterface();

    std::unique_ptr<platform::ComponentInstance> instance_;
    IPDFSplitMerge* interface_ = nullptr;
};
