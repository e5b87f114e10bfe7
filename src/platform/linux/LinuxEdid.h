#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvik {

// What a display's EDID base block says about the display itself.
struct EdidIdentity {
    // The three-letter PNP id of the maker ("DEL"), from the manufacturer field.
    QString manufacturerId;
    // The maker's product code, as the block stores it (little-endian).
    quint16 productCode = 0;
    // The product name of the name descriptors (tag 0xFC); nothing when there is none or its bytes
    // are not printable.
    std::optional<QString> productName;
    // The serial text of the serial descriptor (tag 0xFF), when given and printable.
    std::optional<QString> serialText;
    friend bool operator==(const EdidIdentity&, const EdidIdentity&) = default;
};

// The identity in an EDID 1.x base block; nothing for bytes that are not one (short, no header,
// a manufacturer field that is not three letters).
//
// Descriptor texts are read the way edid-decode reads them: up to 13 bytes, ending at the first
// 0x0A; the text keeps printable ASCII and stops at the first other byte (the NUL or 0xFF padding
// some panels use, a control byte, a byte of another encoding); surrounding spaces are removed and
// an empty text is no text. A name spread over two name descriptors (the first one full, with no
// 0x0A) is joined without a separator; a second name after a terminated first one is joined with
// a space.
std::optional<EdidIdentity> parseEdidIdentity(const QByteArray& edid);

// The display product name (descriptor 0xFC) of an EDID block, as parseEdidIdentity reads it;
// nothing for a block that is not EDID or names no product.
std::optional<QString> parseEdidProductName(const QByteArray& edid);

// The maker's name for a PNP id in a pnp.ids database (hwdata: one "ID<TAB>Name" per line);
// nothing when the id is not listed.
std::optional<QString> pnpVendorName(const QByteArray& pnpIds, const QString& id);

// The name to show for a display: its product name; without one, the maker's name (or the PNP id
// when the database does not know it) and the product code as "0x" and four hexadecimal digits
// ("BOE 0x0747").
QString edidDisplayName(const EdidIdentity& identity, const std::optional<QString>& vendorName);

} // namespace tarvik
