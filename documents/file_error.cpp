/*
 * Turns error codes into the texts that a file message shows. The program's own FileRule values
 * get their own std::error_category, so they travel in std::error_code beside system errors.
 * russianReason picks a Windows-1251 Russian reason for those rules and for common generic errno
 * conditions. fileError wraps that reason into a FileError, with a numbered fallback and the
 * system's text as detail when no reason is known, and describe gives the heading for each kind.
 */
#include "documents/file_error.h"

#include "common/cp1251.h"

#include <cerrno>

namespace vertix {

namespace {

class FileRuleCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "vertix.file"; }
    // English texts, which code.message() returns for a FileRule code. Any value outside the
    // enumerators falls through the switch, so 0 (FileRule starts at 1) gives "file rule 0".
    std::string message(int value) const override {
        switch (static_cast<FileRule>(value)) {
        case FileRule::NotRegularFile:
            return "not a regular file";
        case FileRule::FileTooLarge:
            return "file too large to load";
        case FileRule::LineTooLong:
            return "line too long to load";
        case FileRule::TooManyColumns:
            return "too many columns to load";
        case FileRule::TooManyCells:
            return "too many cells to load";
        case FileRule::NoWorkingFolder:
            return "no working folder";
        }
        return "file rule " + std::to_string(value);
    }
};

// The Russian counterpart of message(). An unknown value gives an empty view, so fileError falls
// back to a numbered reason and keeps "file rule N" as the detail.
std::string_view ruleReason(FileRule rule) {
    switch (rule) {
    case FileRule::NotRegularFile:
        return "это не обычный файл"_w;
    case FileRule::FileTooLarge:
        return "файл больше 64 МБ"_w;
    case FileRule::LineTooLong:
        return "в файле есть строка длиннее 1 МБ"_w;
    case FileRule::TooManyColumns:
        return "в файле больше 256 столбцов"_w;
    case FileRule::TooManyCells:
        return "в файле больше 2 097 152 ячеек"_w;
    case FileRule::NoWorkingFolder:
        return "рабочая папка удалена или недоступна"_w;
    }
    return {};
}

} // namespace

const std::error_category& fileRuleCategory() {
    // One instance for the whole program: error_category compares by address, so the category test
    // in russianReason only matches codes made with this same object.
    static const FileRuleCategory category;
    return category;
}

// Found by argument-dependent lookup through the is_error_code_enum specialization, which lets a
// FileRule be assigned to, or compared with, a std::error_code directly.
std::error_code make_error_code(FileRule rule) {
    return {static_cast<int>(rule), fileRuleCategory()};
}

std::string_view russianReason(std::error_code code) {
    if (!code)
        return {};
    if (code.category() == fileRuleCategory())
        return ruleReason(static_cast<FileRule>(code.value()));
    // default_error_condition maps a system_category code to its generic errno condition where the
    // platform knows one, so system and generic codes for the same errno meet in one switch. A
    // condition in any other category gets no reason.
    const std::error_condition condition = code.default_error_condition();
    if (condition.category() != std::generic_category())
        return {};
    switch (condition.value()) {
    case ENOENT:
        return "нет такого файла или папки"_w;
    case EACCES:
    case EPERM:
        return "нет прав доступа"_w;
    case EROFS:
        return "диск доступен только для чтения"_w;
    case ENOSPC:
        return "на диске нет места"_w;
#ifdef EDQUOT
    case EDQUOT:
        return "превышена дисковая квота"_w;
#endif
    case EISDIR:
        return "это папка, а не файл"_w;
    case ENOTDIR:
        return "часть пути не является папкой"_w;
    // Falls through, so EBUSY shares the busy reason with ETXTBSY wherever that exists.
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return "файл занят другой программой"_w;
    case EEXIST:
        return "файл уже существует"_w;
    case EMFILE:
    case ENFILE:
        return "открыто слишком много файлов"_w;
    case ENAMETOOLONG:
        return "слишком длинное имя"_w;
#ifdef ELOOP
    case ELOOP:
        return "слишком много символических ссылок"_w;
#endif
    case EIO:
        return "ошибка ввода-вывода"_w;
    case EFBIG:
        return "файл слишком велик"_w;
    case ENOMEM:
        return "недостаточно памяти"_w;
    case ENXIO:
    case ENODEV:
        return "устройство недоступно"_w;
    case EINVAL:
        return "недопустимое имя или действие"_w;
    default:
        return {};
    }
}

FileError fileError(FileError::Kind kind, const std::filesystem::path& file, std::error_code code) {
    FileError error{kind, file, std::string(russianReason(code)), std::string()};
    // Only a code without a Russian reason gets the fallback. For example, an unmapped system code
    // 1234 gives the prefix plus "1234" as the reason and code.message() as the detail. An empty
    // code leaves both fields empty.
    if (error.reason.empty() && code) {
        error.reason = std::string("системная ошибка "_w) + std::to_string(code.value());
        // The system's text is English on many desktops, so it is only a detail.
        error.detail = code.message();
    }
    return error;
}

std::string_view describe(FileError::Kind kind) {
    switch (kind) {
    case FileError::Kind::CannotCreate:
        return "Не удалось создать файл"_w;
    case FileError::Kind::CannotWrite:
        return "Не удалось записать файл"_w;
    case FileError::Kind::CannotReplace:
        return "Не удалось заменить файл"_w;
    case FileError::Kind::ReadOnly:
        return "Файл доступен только для чтения"_w;
    case FileError::Kind::CannotOpen:
        return "Не удалось открыть файл"_w;
    case FileError::Kind::CannotRead:
        return "Не удалось прочитать файл"_w;
    case FileError::Kind::NotAFile:
        return "Нельзя использовать"_w;
    case FileError::Kind::TooLarge:
        return "Не удалось загрузить файл"_w;
    case FileError::Kind::CannotEnterFolder:
        return "Не удалось перейти в папку"_w;
    }
    // Reached only by a value outside the enumerators.
    return "Ошибка файла"_w;
}

} // namespace vertix
