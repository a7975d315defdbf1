#include "AppendedPages.h"
#include "PdfKit.h"
#include "PdfKitFiles.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace pdfkit {

namespace {

// Where the first input's last cross reference section starts, when that
// section is a table (not a stream), and how the file ends.
struct FileEnd {
    long long crossReferences = 0;
    bool endsWithNewline = false;
};

std::optional<FileEnd> classicFileEnd(const MappedFile& file)
{
    if (file.size() < 32)
        return std::nullopt;
    const size_t tailAt = file.size() - std::min<size_t>(file.size(), 4096);
    const std::string_view tail(file.data() + tailAt, file.size() - tailAt);
    const size_t keyword = tail.rfind("startxref");
    if (keyword == std::string_view::npos)
        return std::nullopt;
    size_t at = keyword + 9;
    while (at < tail.size() && std::isspace(static_cast<unsigned char>(tail[at])))
        ++at;
    long long offset = 0;
    size_t digits = 0;
    for (; at < tail.size() && std::isdigit(static_cast<unsigned char>(tail[at])) && digits < 15; ++at, ++digits)
        offset = offset * 10 + (tail[at] - '0');
    if (digits == 0 || offset <= 0 || static_cast<size_t>(offset) + 4 > file.size()
        || std::string_view(file.data() + offset, 4) != "xref")
        return std::nullopt;
    return FileEnd{offset, tail.back() == '\n' || tail.back() == '\r'};
}

std::pair<int, int> versionOf(const std::string& version)
{
    int major = 0, minor = 0;
    std::sscanf(version.c_str(), "%d.%d", &major, &minor);
    return {major, minor};
}

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

std::string md5(const std::string& data)
{
    const auto crypto = QPDFCryptoProvider::getImpl();
    crypto->MD5_init();
    crypto->MD5_update(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    crypto->MD5_finalize();
    QPDFCryptoImpl::MD5_Digest digest;
    crypto->MD5_digest(digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// What the update adds: the other inputs' pages and every object they lead
// to, numbered on from the first file's objects and written in the order they
// are reached, then a new version of the first file's page tree root.
class UpdateWriter {
public:
    UpdateWriter(long long base, int firstNewObject, QPDFObjectHandle pageTree)
        : base_(base), next_(firstNewObject), pageTree_(pageTree)
    {
    }

    // Writes one input's pages and what they refer to; their /Parent becomes
    // the first file's page tree root.
    void addPages(int input, const std::vector<QPDFObjectHandle>& pages)
    {
        input_ = input;
        for (const auto& page : pages) {
            const int number = numberOf(page);
            pageNumbers_.push_back(number);
            pagesSeen_.insert(number);
        }
        while (!pending_.empty()) {
            const auto [number, object] = pending_.front();
            pending_.pop_front();
            write(number, object);
        }
    }

    // The page tree root again, now also listing the added pages, then the
    // cross reference section of what was written, the trailer and the end.
    void finish(QPDFObjectHandle oldTrailer, long long previousSection)
    {
        const QPDFObjGen tree = pageTree_.getObjGen();
        std::string root = "<<";
        for (const auto& key : pageTree_.getKeys())
            if (key != "/Kids" && key != "/Count")
                root += ' ' + QPDFObjectHandle::newName(key).unparse() + ' ' + pageTree_.getKey(key).unparse();
        root += " /Kids [";
        QPDFObjectHandle kids = pageTree_.getKey("/Kids");
        const int oldKids = kids.getArrayNItems();
        for (int i = 0; i < oldKids; ++i) {
            root += i % 16 == 0 ? '\n' : ' ';
            root += kids.getArrayItem(i).unparse();
        }
        for (int number : pageNumbers_)
            root += ' ' + std::to_string(number) + " 0 R";
        root += "] /Count "
                + std::to_string(pageTree_.getKey("/Count").getIntValue() + static_cast<long long>(pageNumbers_.size()))
                + " >>";
        offsets_[tree.getObj()] = {tree.getGen(), position()};
        text_ += std::to_string(tree.getObj()) + ' ' + std::to_string(tree.getGen()) + " obj\n" + root + "\nendobj\n";

        const long long section = position();
        // Every number in use is below the next one to give out, which
        // starts at or past the first file's own /Size.
        const int size = next_;
        // The identifier's second part tells this file from the first one:
        // a digest of what was added, so the same inputs give the same bytes.
        const std::string added = md5(text_);
        std::string original = added;
        QPDFObjectHandle id = oldTrailer.getKey("/ID");
        if (id.isArray() && id.getArrayNItems() == 2 && id.getArrayItem(0).isString())
            original = id.getArrayItem(0).getStringValue();

        text_ += "xref\n";
        for (auto run = offsets_.begin(); run != offsets_.end();) {
            auto end = run;
            int count = 0;
            while (end != offsets_.end() && end->first == run->first + count) {
                ++end;
                ++count;
            }
            text_ += std::to_string(run->first) + ' ' + std::to_string(count) + '\n';
            for (; run != end; ++run) {
                char entry[32];
                std::snprintf(entry, sizeof entry, "%010lld %05d n \n", run->second.second, run->second.first);
                text_ += entry;
            }
        }
        text_ += "trailer\n<< /Size " + std::to_string(size) + " /Root " + oldTrailer.getKey("/Root").unparse();
        if (oldTrailer.hasKey("/Info"))
            text_ += " /Info " + oldTrailer.getKey("/Info").unparse();
        text_ += " /Prev " + std::to_string(previousSection) + " /ID [<" + hex(original) + "> <" + hex(added)
                 + ">] >>\nstartxref\n" + std::to_string(section) + "\n%%EOF\n";
    }

    const std::string& text() const { return text_; }

private:
    long long position() const { return base_ + static_cast<long long>(text_.size()); }

    // The number an object of the current input gets here; the first time
    // it is asked for, the object is queued to be written.
    int numberOf(QPDFObjectHandle object)
    {
        const auto key = std::make_pair(input_, object.getObjGen());
        const auto found = numbers_.find(key);
        if (found != numbers_.end())
            return found->second;
        const int number = next_++;
        numbers_.emplace(key, number);
        pending_.emplace_back(number, object);
        return number;
    }

    void write(int number, QPDFObjectHandle object)
    {
        offsets_[number] = {0, position()};
        text_ += std::to_string(number) + " 0 obj\n";
        if (object.isStream()) {
            // The data as stored, filters and all, with the length written.
            const auto data = object.getRawStreamData();
            writeDictionary(object.getDict(), "/Length", " /Length " + std::to_string(data->getSize()));
            text_ += "\nstream\n";
            text_.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            text_ += "\nendstream\nendobj\n";
            return;
        }
        if (pagesSeen_.count(number) && object.isDictionary()) {
            const QPDFObjGen tree = pageTree_.getObjGen();
            writeDictionary(object, "/Parent",
                            " /Parent " + std::to_string(tree.getObj()) + ' ' + std::to_string(tree.getGen()) + " R");
        } else {
            writeValue(object, true);
        }
        text_ += "\nendobj\n";
    }

    // A dictionary with one key's value replaced (or added).
    void writeDictionary(QPDFObjectHandle dictionary, const std::string& replaced, const std::string& replacement)
    {
        text_ += "<<";
        for (const auto& key : dictionary.getKeys()) {
            if (key == replaced)
                continue;
            text_ += ' ' + QPDFObjectHandle::newName(key).unparse() + ' ';
            writeValue(dictionary.getKey(key));
        }
        text_ += replacement + " >>";
    }

    // An object's value, its references renumbered.
    void writeValue(QPDFObjectHandle value, bool top = false)
    {
        if (!top && value.isIndirect()) {
            text_ += std::to_string(numberOf(value)) + " 0 R";
        } else if (value.isArray()) {
            text_ += '[';
            const int count = value.getArrayNItems();
            for (int i = 0; i < count; ++i) {
                text_ += ' ';
                writeValue(value.getArrayItem(i));
            }
            text_ += " ]";
        } else if (value.isDictionary()) {
            writeDictionary(value, std::string(), std::string());
        } else {
            // A number, string, name or null; on top an indirect one's value.
            text_ += top ? value.unparseResolved() : value.unparse();
        }
    }

    long long base_;
    int next_;
    QPDFObjectHandle pageTree_;
    int input_ = 0;
    std::string text_;
    std::map<std::pair<int, QPDFObjGen>, int> numbers_;
    std::deque<std::pair<int, QPDFObjectHandle>> pending_;
    std::set<int> pagesSeen_;
    std::vector<int> pageNumbers_;
    std::map<int, std::pair<int, long long>> offsets_; // object → generation, offset
};

// Copies the first file's bytes to the output as they are: in the kernel
// when it can (no copy through this process), from the mapping otherwise.
void copyFile(const MappedFile& from, std::FILE* to, const std::filesystem::path& output)
{
    const int out = fileno(to);
    off_t at = 0;
    const off_t size = static_cast<off_t>(from.size());
    while (at < size) {
        const ssize_t copied = ::copy_file_range(from.descriptor(), &at, out, nullptr, static_cast<size_t>(size - at), 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied <= 0)
            break;
    }
    // What follows goes on from there, whichever way it got there.
    const size_t left = static_cast<size_t>(size - at);
    if (std::fseek(to, static_cast<long>(at), SEEK_SET) != 0
        || (left > 0 && std::fwrite(from.data() + at, 1, left, to) != left))
        throw Error(cannotWrite(output, errno));
}

} // namespace

bool appendPagesToFirst(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output)
{
    if (inputs.size() < 2)
        return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(inputs.front(), error))
        return false;
    const MappedFile firstFile(inputs.front());
    const std::optional<FileEnd> end = classicFileEnd(firstFile);
    if (!end)
        return false;

    // Of the first file only what qpdf looks at is read: its cross
    // references, its trailer, its catalog and the root of its page tree.
    QPDF first;
    first.setSuppressWarnings(true);
    QPDFObjectHandle trailer, root;
    int firstNew = 0;
    try {
        first.processMemoryFile(inputs.front().c_str(), firstFile.data(), firstFile.size());
        if (first.isEncrypted())
            return false;
        trailer = first.getTrailer();
        if (trailer.hasKey("/XRefStm") || !trailer.getKey("/Root").isIndirect())
            return false;
        root = first.getRoot().getKey("/Pages");
        if (!root.isIndirect() || !root.isDictionary() || !root.getKey("/Kids").isArray()
            || !root.getKey("/Count").isInteger())
            return false;
        for (const char* inherited : {"/Resources", "/MediaBox", "/CropBox", "/Rotate"})
            if (root.hasKey(inherited))
                return false;
        // New objects are numbered past every number the file has used or
        // left free, so no free entry's generation comes into question.
        if (trailer.getKey("/Size").isInteger())
            firstNew = trailer.getKey("/Size").getIntValueAsInt();
        for (const auto& [object, entry] : first.getXRefTable())
            firstNew = std::max(firstNew, object.getObj() + 1);
        if (first.anyWarnings())
            return false;
    } catch (const std::exception&) {
        return false; // the general way says what is wrong with it
    }

    // The others are parsed whole, as they are in the general way; their
    // pages carry what they inherited from their own page tree.
    UpdateWriter update(static_cast<long long>(firstFile.size()) + (end->endsWithNewline ? 0 : 1), firstNew, root);
    for (size_t i = 1; i < inputs.size(); ++i) {
        const auto source = openSource(inputs[i]);
        if (source->pdf.isEncrypted() || versionOf(source->pdf.getPDFVersion()) > versionOf(first.getPDFVersion()))
            return false;
        try {
            QPDFPageDocumentHelper pages(source->pdf);
            pages.pushInheritedAttributesToPage();
            std::vector<QPDFObjectHandle> pageObjects;
            for (auto& page : pages.getAllPages())
                pageObjects.push_back(page.getObjectHandle());
            update.addPages(static_cast<int>(i), pageObjects);
        } catch (const std::exception& e) {
            throw Error("Não foi possível ler o PDF " + inputs[i].string() + ": " + e.what());
        }
    }
    try {
        update.finish(trailer, end->crossReferences);
    } catch (const std::exception& e) {
        throw Error("Não foi possível ler o PDF " + inputs.front().string() + ": " + e.what());
    }

    PendingOutput pending(output);
    copyFile(firstFile, pending.file(), output);
    const std::string& text = update.text();
    if ((!end->endsWithNewline && std::fputc('\n', pending.file()) == EOF)
        || std::fwrite(text.data(), 1, text.size(), pending.file()) != text.size())
        throw Error(cannotWrite(output, errno));
    pending.commit();
    return true;
}

} // namespace pdfkit
