/*
 * Holds the words of a web catalogue's pages in five languages and prepares them for display.
 * SiteLanguages hands out the constant table, a caller picks a text from one of its entries, and
 * FillIn puts values in place of the markers in that text. GroupDigits works with the separator of
 * the same entry, and its result can go to FillIn as the number. The functions keep no state
 * between calls.
 */
#include "app/authoring/site/SiteTexts.h"

#include <array>

namespace Authoring::Site {
namespace {

using Localization::LanguageCode;

// The strings are matched to the fields of SiteTextSet by position alone. Nearly all of them have
// the same type, so two swapped lines still compile and show the wrong words; a new field needs
// its text at the same place in all five entries.
constexpr std::array<SiteLanguage, 5> kLanguages{{
    {LanguageCode::English,
     "en",
     "English",
     {"Add-ons, worlds and skins",
      "Search",
      "All",
      "Kinds",
      {"Add-ons", "Resource packs", "Worlds", "Skins"},
      {"Add-on", "Resource pack", "World", "Skin pack"},
      "No add-ons found",
      "Found: {n}",
      "Show more",
      "Supported versions",
      "Download",
      "Open in the app",
      "Size",
      "bytes",
      "MB",
      "All add-ons",
      "Pages",
      "Previous",
      "Next",
      "Page {n}",
      "{name}, picture {n}",
      "Language",
      ","}},
    {LanguageCode::Russian,
     "ru",
     "Русский",
     {"Дополнения, миры и скины",
      "Поиск",
      "Все",
      "Виды",
      {"Аддоны", "Текстуры", "Миры", "Скины"},
      {"Дополнение", "Набор текстур", "Мир", "Набор скинов"},
      "Дополнения не найдены",
      "Найдено: {n}",
      "Показать ещё",
      "Поддерживаемые версии",
      "Скачать",
      "Открыть в приложении",
      "Размер",
      "байт",
      "МБ",
      "Все дополнения",
      "Страницы",
      "Назад",
      "Далее",
      "Страница {n}",
      "{name}, картинка {n}",
      "Язык",
      "\u00a0"}},
    {LanguageCode::Indonesian,
     "id",
     "Bahasa Indonesia",
     {"Add-on, dunia, dan skin",
      "Cari",
      "Semua",
      "Jenis",
      {"Add-on", "Paket sumber daya", "Dunia", "Skin"},
      {"Add-on", "Paket sumber daya", "Dunia", "Paket skin"},
      "Add-on tidak ditemukan",
      "Ditemukan: {n}",
      "Tampilkan lebih banyak",
      "Versi yang didukung",
      "Unduh",
      "Buka di aplikasi",
      "Ukuran",
      "byte",
      "MB",
      "Semua add-on",
      "Halaman",
      "Sebelumnya",
      "Berikutnya",
      "Halaman {n}",
      "{name}, gambar {n}",
      "Bahasa",
      "."}},
    {LanguageCode::Portuguese,
     "pt",
     "Português",
     {"Complementos, mundos e skins",
      "Pesquisar",
      "Todos",
      "Tipos",
      {"Complementos", "Pacotes de recursos", "Mundos", "Skins"},
      {"Complemento", "Pacote de recursos", "Mundo", "Pacote de skins"},
      "Nenhum complemento encontrado",
      "Encontrados: {n}",
      "Mostrar mais",
      "Versões compatíveis",
      "Baixar",
      "Abrir no app",
      "Tamanho",
      "bytes",
      "MB",
      "Todos os complementos",
      "Páginas",
      "Anterior",
      "Próxima",
      "Página {n}",
      "{name}, imagem {n}",
      "Idioma",
      "."}},
    {LanguageCode::Spanish,
     "es",
     "Español",
     {"Complementos, mundos y skins",
      "Buscar",
      "Todos",
      "Tipos",
      {"Complementos", "Paquetes de recursos", "Mundos", "Aspectos"},
      {"Complemento", "Paquete de recursos", "Mundo", "Paquete de aspectos"},
      "No se encontraron complementos",
      "Encontrados: {n}",
      "Mostrar más",
      "Versiones compatibles",
      "Descargar",
      "Abrir en la app",
      "Tamaño",
      "bytes",
      "MB",
      "Todos los complementos",
      "Páginas",
      "Anterior",
      "Siguiente",
      "Página {n}",
      "{name}, imagen {n}",
      "Idioma",
      "."}},
}};

// Works in place. `what` must not be empty: an empty string is found at every position, so the
// loop would never end.
void ReplaceEvery(std::string& text, std::string_view what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that itself contains `what` is
    // not replaced again.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

// The span points into a constant with static lifetime, so callers may keep it and the pointers in
// it.
std::span<const SiteLanguage> SiteLanguages() { return kLanguages; }

// With n "2" and name "Castle", "{name}, picture {n}" becomes "Castle, picture 2". Without a name,
// a "{name}" in the text is replaced by nothing. `text` must not be null.
std::string FillIn(const char* text, const std::string& n, const std::string& name) {
    std::string result(text);
    // The name first: it comes from the catalogue and may itself hold "{n}".
    ReplaceEvery(result, "{n}", n);
    // By now the number is in place, so a "{n}" inside the name stays as it was written.
    ReplaceEvery(result, "{name}", name);
    return result;
}

// The separator is a string because it may take more than one byte, as the no-break space does in
// UTF-8.
std::string GroupDigits(unsigned long long value, const char* separator) {
    const std::string digits = std::to_string(value);
    std::string result;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: for 1234567 that is 6 at i = 1 and 3 at i = 4, which
        // gives "1,234,567". The test on i keeps a separator from standing before the first digit,
        // as it would in 123.
        if (i > 0 && (digits.size() - i) % 3 == 0) result += separator;
        result += digits[i];
    }
    return result;
}

}  // namespace Authoring::Site
