/*
 * Holds the user-visible texts about sources in five languages and hands them out whole, for the
 * current language, or with their placeholders filled in. A SourceText value is used directly as a
 * row number in one table, so the order of the rows and that of the enum must stay the same. All
 * gives the shared row, Get picks one language from it, and Filled works on a copy.
 */
#include "app/addons/sources/SourceTexts.h"

#include "app/addons/myaddons/MyAddonsTexts.h"
#include "app/localization/NowLanguage.h"

namespace Addons::SourceTexts {

namespace {

using Localization::LanguageCode;
using Texts = std::vector<Localization::LocalizedString>;

// The five parameters have the same type, so two languages swapped in a call still compile and
// show up only on screen. English has to stay first: Get falls back to the first entry, and a
// message logged for want of a message box uses it too.
Texts Five(const char* en, const char* ru, const char* id, const char* pt, const char* es) {
    return {{LanguageCode::English, en},
            {LanguageCode::Russian, ru},
            {LanguageCode::Indonesian, id},
            {LanguageCode::Portuguese, pt},
            {LanguageCode::Spanish, es}};
}

// Built once, at the first call, and unchanged afterwards, so references into it hold for the rest
// of the run. A row added in the middle moves each later one by a place and gives those SourceText
// values the wrong words; a new row therefore belongs at the position of its enum value. Equal
// rows, such as the two "Sources" at the top, cannot be merged for the same reason.
const std::vector<Texts>& Table() {
    // Names in braces are filled in by the caller and must be spelled alike in all five languages,
    // since one list of values serves them all. The Adding text has no placeholder and must differ
    // from the other messages: AddConfirmed compares it with what the box shows to know the box
    // again. Where a text gives a number in Russian, the number follows a colon, as in
    // "дополнений: {count}", so the noun needs no form for each count.
    static const std::vector<Texts> table = {
        Five("Sources", "Источники", "Sumber", "Fontes", "Fuentes"),
        Five("Sources", "Источники", "Sumber", "Fontes", "Fuentes"),
        Five("No other sources. Add one from a link or with --add-source.",
             "Других источников нет. Добавьте источник по ссылке или с --add-source.",
             "Tidak ada sumber lain. Tambahkan dari tautan atau dengan --add-source.",
             "Nenhuma outra fonte. Adicione uma por um link ou com --add-source.",
             "No hay otras fuentes. Añade una desde un enlace o con --add-source."),
        Five("Add the source {url}?\nCheck that its key has the fingerprint its publisher gives:\n{fingerprint}",
             "Добавить источник {url}?\nПроверьте, что отпечаток его ключа совпадает с указанным "
             "издателем:\n{fingerprint}",
             "Tambahkan sumber {url}?\nPastikan sidik jari kuncinya sama dengan yang diberikan "
             "penerbitnya:\n{fingerprint}",
             "Adicionar a fonte {url}?\nConfira se a impressão digital da chave é a que o editor "
             "informa:\n{fingerprint}",
             "¿Añadir la fuente {url}?\nComprueba que la huella de su clave es la que da su editor:\n{fingerprint}"),
        Five("“{name}” is added: {count} add-ons.", "Источник «{name}» добавлен: дополнений: {count}.",
             "“{name}” ditambahkan: {count} add-on.", "“{name}” foi adicionada: {count} complementos.",
             "«{name}» se ha añadido: {count} complementos."),
        Five("The source is not added: its address is not a catalogue's (http or https, ending in the catalogue file).",
             "Источник не добавлен: это не адрес каталога (http или https, с файлом каталога в конце).",
             "Sumber tidak ditambahkan: alamatnya bukan alamat katalog (http atau https, diakhiri berkas katalog).",
             "A fonte não foi adicionada: o endereço não é de um catálogo (http ou https, terminando no arquivo).",
             "La fuente no se ha añadido: la dirección no es de un catálogo (http o https, con el archivo al final)."),
        Five("The source is not added: its key is not a catalogue key.",
             "Источник не добавлен: его ключ не является ключом каталога.",
             "Sumber tidak ditambahkan: kuncinya bukan kunci katalog.",
             "A fonte não foi adicionada: a chave não é uma chave de catálogo.",
             "La fuente no se ha añadido: su clave no es una clave de catálogo."),
        Five("This catalogue is a source already.", "Этот каталог уже есть среди источников.",
             "Katalog ini sudah menjadi sumber.", "Este catálogo já é uma fonte.", "Este catálogo ya es una fuente."),
        Five("The source is not added: it did not answer in time. Try again later.",
             "Источник не добавлен: он не ответил вовремя. Попробуйте позже.",
             "Sumber tidak ditambahkan: tidak menjawab tepat waktu. Coba lagi nanti.",
             "A fonte não foi adicionada: ela não respondeu a tempo. Tente mais tarde.",
             "La fuente no se ha añadido: no respondió a tiempo. Inténtalo más tarde."),
        Five("The source is not added: it could not be reached.", "Источник не добавлен: он недоступен.",
             "Sumber tidak ditambahkan: tidak dapat dihubungi.",
             "A fonte não foi adicionada: não foi possível acessá-la.",
             "La fuente no se ha añadido: no se pudo conectar."),
        Five("The source is not added: its catalogue is not signed with this key.",
             "Источник не добавлен: его каталог не подписан этим ключом.",
             "Sumber tidak ditambahkan: katalognya tidak ditandatangani dengan kunci ini.",
             "A fonte não foi adicionada: o catálogo não foi assinado com esta chave.",
             "La fuente no se ha añadido: su catálogo no está firmado con esta clave."),
        Five("The source is not added: its catalogue cannot be read.", "Источник не добавлен: его каталог не читается.",
             "Sumber tidak ditambahkan: katalognya tidak dapat dibaca.",
             "A fonte não foi adicionada: o catálogo não pode ser lido.",
             "La fuente no se ha añadido: su catálogo no se puede leer."),
        Five("The source is not added: it cannot be stored on this device.",
             "Источник не добавлен: его нельзя сохранить на устройстве.",
             "Sumber tidak ditambahkan: tidak dapat disimpan di perangkat ini.",
             "A fonte não foi adicionada: não pode ser guardada neste aparelho.",
             "La fuente no se ha añadido: no se puede guardar en este dispositivo."),
        Five("On · {count} add-ons", "Включён · дополнений: {count}", "Aktif · {count} add-on",
             "Ativa · {count} complementos", "Activa · {count} complementos"),
        Five("Off", "Выключен", "Nonaktif", "Desativada", "Desactivada"),
        Five("Refresh", "Обновить", "Segarkan", "Atualizar", "Actualizar"),
        Five("Switch off", "Выключить", "Matikan", "Desativar", "Desactivar"),
        Five("Switch on", "Включить", "Aktifkan", "Ativar", "Activar"),
        Five("Remove", "Удалить", "Hapus", "Remover", "Quitar"),
        Five("Remove the source “{name}” and its add-on list?", "Удалить источник «{name}» и его список дополнений?",
             "Hapus sumber “{name}” dan daftar add-on-nya?", "Remover a fonte “{name}” e sua lista de complementos?",
             "¿Quitar la fuente «{name}» y su lista de complementos?"),
        Five("From {name}", "Источник: {name}", "Dari {name}", "De {name}", "De {name}"),
        Five("Also in {names}", "Есть также в: {names}", "Juga di {names}", "Também em {names}", "También en {names}"),
        Five("This link names no add-on that the app knows.", "Эта ссылка не ведёт ни к одному известному дополнению.",
             "Tautan ini tidak menunjuk add-on yang dikenal aplikasi.",
             "Este link não aponta para nenhum complemento conhecido.",
             "Este enlace no lleva a ningún complemento conocido."),
        Five("Adding the source…", "Источник добавляется…", "Menambahkan sumber…", "Adicionando a fonte…",
             "Añadiendo la fuente…"),
        Five("{count} sources", "Источников: {count}", "{count} sumber", "{count} fontes", "{count} fuentes"),
        Five("1 source", "Источников: 1", "1 sumber", "1 fonte", "1 fuente"),
        Five("Main", "Основной", "Utama", "Principal", "Principal"),
    };
    return table;
}

}  // namespace

// The reference is to the shared row itself, so a caller that wants to change the words must copy
// it first, as Filled does.
const std::vector<Localization::LocalizedString>& All(SourceText text) {
    // at() throws std::out_of_range for a value past the last row, so an enum value added without
    // its row fails at its first use instead of reading beyond the table.
    return Table().at(static_cast<std::size_t>(text));
}

// Reads the language anew at each call, so the result is right for the moment of the call only; a
// text that should follow a later change of language needs the whole row from All or Filled.
std::string Get(SourceText text) {
    const LanguageCode language = Language::NowLanguage::Instance().GetLanguage();
    const Texts& texts = All(text);
    for (const auto& item : texts) {
        if (item.Language == language) return item.Item;
    }
    // Reached when the current language is none of the five; the user then gets English.
    return texts.front().Item;
}

// Fills each language separately, so the result can go to a text box that picks the language
// itself. For the Added text with name "Castle" and count "12", the English entry becomes “Castle”
// is added: 12 add-ons. and the Spanish one «Castle» se ha añadido: 12 complementos. Values are
// put in as given and not translated, and numbers have to be turned into strings by the caller.
std::vector<Localization::LocalizedString> Filled(SourceText text,
                                                  const std::vector<std::pair<std::string, std::string>>& values) {
    // This has to be a copy: the placeholders must survive in the table for the next call with
    // other values.
    std::vector<Localization::LocalizedString> filled = All(text);
    for (auto& item : filled) item.Item = MyAddonsTexts::Fill(item.Item, values);
    return filled;
}

}  // namespace Addons::SourceTexts
