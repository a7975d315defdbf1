#pragma once
// Joining PDFs by adding to the first one: its bytes are kept as they stand
// and the pages of the others follow them as an incremental update (their
// objects, a new version of the page tree's root listing every page, a cross
// reference section for what was added and a trailer pointing back at the
// first file's). A report of thousands of pages followed by one form page is
// then joined without reading, parsing and writing again every page of the
// report.
#include <filesystem>
#include <vector>

namespace pdfkit {

// Writes the inputs' pages, in order, to output in that way and returns
// true; returns false, having written nothing, when the first input does not
// lend itself to it (cross references kept in a stream, encryption, a page
// tree whose root passes attributes down to its pages, damage qpdf had to
// repair, an input of a later PDF version than the first), so that the
// caller joins the files the general way. Errors reading the other inputs or
// writing the output are the general way's errors.
bool appendPagesToFirst(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output);

} // namespace pdfkit
