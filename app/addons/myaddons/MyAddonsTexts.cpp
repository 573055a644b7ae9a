/*
 * Holds the page's texts in one table, a row per text and a translation per language, and finds
 * them by enumerator. Get takes the row from All and picks the current language; Fill then puts
 * the values into the blanks of the string Get returned. The table is built on first use and is
 * const from then on, so the references All hands out stay valid while the program runs.
 */
#include "app/addons/myaddons/MyAddonsTexts.h"

#include <array>

#include "app/localization/NowLanguage.h"

namespace Addons::MyAddonsTexts {

namespace {

using Localization::LanguageCode;
using Texts = std::vector<Localization::LocalizedString>;

// The order en, ru, id, pt, es has to be kept by hand: all five are plain strings, so a swapped
// pair compiles and shows the wrong language. English goes first because Get falls back to the
// front item.
Texts Five(const char* en, const char* ru, const char* id, const char* pt, const char* es) {
    return {{LanguageCode::English, en},
            {LanguageCode::Russian, ru},
            {LanguageCode::Indonesian, id},
            {LanguageCode::Portuguese, pt},
            {LanguageCode::Spanish, es}};
}

// The rows stand in the order of the MyAddonsText enumerators, whose number is the index: Title is
// 0, Summary 2, ConfirmDelete 19. A new enumerator needs its row at the same place, or the texts
// after it shift.
const std::vector<Texts>& Table() {
    static const std::vector<Texts> table = {
        Five("My add-ons", "Мои дополнения", "Add-on saya", "Meus complementos", "Mis complementos"),
        Five("My add-ons", "Мои дополнения", "Add-on saya", "Meus complementos", "Mis complementos"),
        Five("{count} add-ons · {size}", "Дополнений: {count} · {size}", "{count} add-on · {size}",
             "{count} complementos · {size}", "{count} complementos · {size}"),
        Five("1 add-on · {size}", "Дополнений: 1 · {size}", "1 add-on · {size}", "1 complemento · {size}",
             "1 complemento · {size}"),
        Five("Update all ({count})", "Обновить все ({count})", "Perbarui semua ({count})", "Atualizar todos ({count})",
             "Actualizar todos ({count})"),
        Five("No add-ons yet. The add-ons you get appear here.",
             "Дополнений пока нет. Полученные дополнения появятся здесь.",
             "Belum ada add-on. Add-on yang kamu ambil muncul di sini.",
             "Nenhum complemento ainda. Os complementos que você baixar aparecem aqui.",
             "Aún no hay complementos. Los complementos que descargues aparecen aquí."),
        Five("Up to date", "Актуально", "Terbaru", "Atualizado", "Actualizado"),
        Five("Update available", "Есть обновление", "Ada pembaruan", "Atualização disponível",
             "Actualización disponible"),
        Five("Damaged", "Повреждено", "Rusak", "Danificado", "Dañado"),
        Five("Missing", "Файл удалён", "Hilang", "Ausente", "No está"),
        Five("Waiting", "В очереди", "Menunggu", "Na fila", "En espera"),
        Five("{percent} · {speed}", "{percent} · {speed}", "{percent} · {speed}", "{percent} · {speed}",
             "{percent} · {speed}"),
        Five("Retrying in {seconds} s", "Повтор через {seconds} с", "Coba lagi dalam {seconds} dtk",
             "Nova tentativa em {seconds} s", "Reintento en {seconds} s"),
        Five("Failed", "Ошибка", "Gagal", "Falhou", "Falló"),
        Five("Open", "Открыть", "Buka", "Abrir", "Abrir"),
        Five("Update", "Обновить", "Perbarui", "Atualizar", "Actualizar"),
        Five("Fetch again", "Скачать снова", "Ambil lagi", "Baixar de novo", "Descargar otra vez"),
        Five("Delete", "Удалить", "Hapus", "Apagar", "Borrar"),
        Five("Cancel", "Отмена", "Batal", "Cancelar", "Cancelar"),
        Five("Delete “{name}” from this device?", "Удалить «{name}» с устройства?",
             "Hapus “{name}” dari perangkat ini?", "Apagar “{name}” deste aparelho?",
             "¿Borrar «{name}» de este dispositivo?"),
    };
    return table;
}

}  // namespace

const std::vector<Localization::LocalizedString>& All(MyAddonsText text) {
    // An enumerator without a row makes at() throw std::out_of_range instead of reading past the
    // table.
    return Table().at(static_cast<std::size_t>(text));
}

std::string Get(MyAddonsText text) {
    const LanguageCode language = Language::NowLanguage::Instance().GetLanguage();
    const Texts& texts = All(text);
    for (const auto& item : texts) {
        if (item.Language == language) return item.Item;
    }
    return texts.front().Item;
}

// Works on its own copy, one pair after the other. A blank with no pair stays in the text as it
// is, and a value that holds the blank of a later pair gets that one replaced too.
std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [key, value] : values) {
        const std::string blank = "{" + key + "}";
        // The search goes on behind the inserted value. An add-on named "{name}" would otherwise
        // be found again at the same place and the loop would not end.
        for (std::size_t at = text.find(blank); at != std::string::npos; at = text.find(blank, at + value.size())) {
            text.replace(at, blank.size(), value);
        }
    }
    return text;
}

}  // namespace Addons::MyAddonsTexts
