/*
 * Names the document file and writes its bytes into the folder the callable reports. Both file()
 * and write() ask the callable again on each call, so they follow the folder as it changes.
 */
#include "documents/document_platform.h"

#include "documents/file_write.h"

namespace vertix {

std::filesystem::path documentFileName() {
    return std::filesystem::path(u8"Отчет.doc");
}

FolderDocumentWriter::FolderDocumentWriter(std::function<std::filesystem::path()> folder)
    : m_folder(std::move(folder)) {}

std::filesystem::path FolderDocumentWriter::file() const {
    return m_folder() / documentFileName();
}

// Through a temporary file, so a failed write leaves the previous document whole.
std::optional<FileError> FolderDocumentWriter::write(std::string_view bytes) {
    // The folder is read once, so the empty check and the write use the same value.
    const std::filesystem::path folder = m_folder();
    // With no folder the error names only the bare file name.
    if (folder.empty())
        return fileError(FileError::Kind::CannotCreate, documentFileName(),
                         FileRule::NoWorkingFolder);
    return writeFileReplacing(folder / documentFileName(), bytes);
}

} // namespace vertix
