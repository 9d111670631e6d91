#include "documents/file_error.h"

#include "common/cp1251.h"

namespace vertix {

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
        return "Это не файл"_w;
    }
    return "Ошибка файла"_w;
}

} // namespace vertix
