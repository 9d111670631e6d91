#pragma once

#include "documents/file_error.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace vertix {

// The document is named in the user's own language; on disk the name is UTF-8.
std::filesystem::path documentFileName(); // "Отчет.doc"

// The clock that ticks the document builder. The program uses a 1 ms timer of its event loop;
// each timeout calls DocumentBuilder::tick() once.
class DocumentTimer {
public:
    virtual ~DocumentTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// Stores the finished document's bytes.
class DocumentWriter {
public:
    virtual ~DocumentWriter() = default;
    // Returns the file written, or why it could not be.
    virtual std::optional<FileError> write(std::string_view bytes) = 0;
    virtual std::filesystem::path file() const = 0;
};

// Asks the desktop to open the finished document with the user's word processor.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    virtual void open(const std::filesystem::path& file) = 0;
};

// Writes "Отчет.doc" into the folder the callable names at the moment of writing (the program
// passes its current working directory, which the estimate file dialogs change). An empty
// folder means there is none (the working folder was deleted): nothing is written.
class FolderDocumentWriter : public DocumentWriter {
public:
    explicit FolderDocumentWriter(std::function<std::filesystem::path()> folder);
    std::optional<FileError> write(std::string_view bytes) override;
    std::filesystem::path file() const override;

private:
    std::function<std::filesystem::path()> m_folder;
};

} // namespace vertix
