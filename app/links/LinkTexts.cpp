/*
 * Keeps the messages for links as one list of translations per LinkText value. All uses the value
 * as an index into a table that is built on first use and stays in memory afterwards. Callers get
 * a reference to a list in it, not a copy.
 */
#include "app/links/LinkTexts.h"

namespace Links::LinkTexts {

namespace {

using Localization::LanguageCode;
using LinkTextList = std::vector<Localization::LocalizedString>;

// Pairs each text with its language by the order of the arguments: English, Russian, Indonesian,
// Portuguese, Spanish. All five have the same type, so the compiler does not notice two that are
// swapped. English stays first because LinkRouter::ShowMessage logs the first entry when there is
// no message box.
LinkTextList InFive(const char* en, const char* ru, const char* id, const char* pt, const char* es) {
    return {{LanguageCode::English, en},
            {LanguageCode::Russian, ru},
            {LanguageCode::Indonesian, id},
            {LanguageCode::Portuguese, pt},
            {LanguageCode::Spanish, es}};
}

const std::vector<LinkTextList>& LinkTextTable() {
    // The rows stand in the order of the LinkText enumerators: Refused is row 0, UnknownAddon row
    // 1 and NoSources row 2. A new enumerator needs its row at the same position.
    static const std::vector<LinkTextList> table = {
        InFive("This link cannot be opened. It is damaged, or it is not a link to an add-on or a catalogue.",
               "Эту ссылку нельзя открыть. Она повреждена или не ведёт к дополнению или каталогу.",
               "Tautan ini tidak dapat dibuka. Tautannya rusak, atau bukan tautan ke add-on atau katalog.",
               "Não é possível abrir este link. Ele está danificado ou não leva a um complemento ou catálogo.",
               "No se puede abrir este enlace. Está dañado o no lleva a un complemento ni a un catálogo."),
        InFive("The add-on of this link is not in the catalogue. It may have been removed, or it comes from a "
               "catalogue you have not added.",
               "Дополнения из этой ссылки нет в каталоге. Возможно, его удалили, или оно из каталога, который вы "
               "не добавили.",
               "Add-on dari tautan ini tidak ada di katalog. Mungkin sudah dihapus, atau berasal dari katalog yang "
               "belum kamu tambahkan.",
               "O complemento deste link não está no catálogo. Talvez tenha sido removido ou venha de um catálogo "
               "que você não adicionou.",
               "El complemento de este enlace no está en el catálogo. Quizá se eliminó o viene de un catálogo que "
               "no has añadido."),
        InFive("This link adds a catalogue. Adding catalogues is not available in this version.",
               "Эта ссылка добавляет каталог. В этой версии добавлять каталоги нельзя.",
               "Tautan ini menambahkan katalog. Menambahkan katalog belum tersedia di versi ini.",
               "Este link adiciona um catálogo. Adicionar catálogos não está disponível nesta versão.",
               "Este enlace añade un catálogo. Añadir catálogos no está disponible en esta versión."),
    };
    return table;
}

}  // namespace

const std::vector<Localization::LocalizedString>& All(LinkText text) {
    // A value without a row makes at() throw std::out_of_range instead of reading past the table.
    return LinkTextTable().at(static_cast<std::size_t>(text));
}

}  // namespace Links::LinkTexts
