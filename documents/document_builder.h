#pragma once

#include "documents/document_platform.h"
#include "documents/document_steps.h"
#include "documents/file_error.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vertix {

// Fills the document template's placeholders "[1]" ... "[30]" with the value slots, one step
// per timer tick, then writes "Отчет.doc" and asks the desktop to open it.
class DocumentBuilder : private DocumentSteps::Steps {
public:
    static constexpr int kSlotCount = 30;

    // A slot's source, read when the slot is collected; no value gives the empty text.
    using SlotSource = std::function<std::optional<std::string>()>;
    using Progress = std::function<void(int step)>; // 0 ... 29 while replacing
    using WriteFailed = std::function<void(const FileError&)>;

    // templateText: the Windows-1251 template, lines ended by CR LF or CR.
    DocumentBuilder(std::string templateText, DocumentTimer& timer, DocumentWriter& writer,
                    DocumentOpener& opener);

    // The template of the documents started after this call; one being made keeps its own.
    void setTemplate(std::string templateText) { m_template = std::move(templateText); }
    const std::string& templateText() const { return m_template; }

    // Slots 1 ... 30. A slot without a source carries the number text of slot - 1.
    void setSlotSource(int slot, SlotSource source);
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Told when the document could not be written; the stale file is then not opened.
    void setWriteFailed(WriteFailed writeFailed) { m_writeFailed = std::move(writeFailed); }

    // Starts a document (from its beginning, also while one is being made). Returns at once;
    // the work is done by the following ticks.
    void startDocument();
    void tick() { m_sequencer.tick(); }
    bool isBusy() const { return m_sequencer.isRunning(); }

    // The bytes of the last finished document (empty before the first).
    const std::string& output() const { return m_output; }

private:
    void collect(int step) override;
    void name(int tickOfRun) override;
    void replace(int step) override;
    void finish();
    std::string slotText(int slot) const;

    std::string m_template;
    DocumentWriter& m_writer;
    DocumentOpener& m_opener;
    std::array<SlotSource, kSlotCount> m_sources;
    Progress m_progress;
    WriteFailed m_writeFailed;

    std::vector<std::string> m_values;
    std::vector<std::string> m_names;
    // The working document is kept as its text (lines each ended by CR LF) rather than as a
    // list of lines: every replacement works on the whole text anyway.
    std::string m_document;
    std::string m_output;

    DocumentSteps m_sequencer;
};

// The system's name of the document builder.
using TClassMultiElementEx_1FFD730 = DocumentBuilder;

} // namespace vertix
