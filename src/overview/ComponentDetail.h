#pragma once

#include "overview/HardwareOverview.h"
#include "platform/ComponentDetails.h"

#include <QList>
#include <QString>

namespace tarvik {

// One line of a detail view: a label and its value; an empty value is a figure the machine did
// not give (the view shows its placeholder).
struct DetailField {
    QString label;
    QString value;
    friend bool operator==(const DetailField&, const DetailField&) = default;
};

// A group of lines under a heading (one memory module; the heading may be empty).
struct DetailSection {
    QString heading;
    QList<DetailField> fields;
};

// What the detail view of one hardware row shows: its title and sections, and a note when part of
// what it would show cannot be read on this machine.
struct ComponentDetail {
    QString title;
    QList<DetailSection> sections;
    QString note;
};

// The detail of `row` (a row of hardwareRows(overview)): the processor's cores, threads, caches,
// frequencies and flags; the board; one graphics device; every memory module; one display's
// resolution, size and maker; the disk's model, capacity, interface, health and temperature.
// `source` may be null (then only what the overview knows is shown).
ComponentDetail componentDetail(const HardwareRow& row, const HardwareOverview& overview,
                                ComponentDetailsSource* source);

// "3.60 GHz" from megahertz ("800 MHz" below 1 GHz).
QString frequencyText(double megahertz);

} // namespace tarvik
