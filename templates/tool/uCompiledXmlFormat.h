#pragma once

// The numbers of compiled XML that its reader and its patcher both need: chunk types, value
// types and record sizes. uCompiledManifest.cpp describes the layout.

#include <QtGlobal>

namespace compiledxml {

inline constexpr quint16 cXmlDocument = 0x0003;
inline constexpr quint16 cStringPool = 0x0001;
inline constexpr quint16 cResourceMap = 0x0180;
inline constexpr quint16 cNamespaceStart = 0x0100;
inline constexpr quint16 cNamespaceEnd = 0x0101;
inline constexpr quint16 cElementStart = 0x0102;
inline constexpr quint16 cElementEnd = 0x0103;
inline constexpr quint16 cText = 0x0104;
inline constexpr quint32 cUtf8Flag = 0x100;
inline constexpr quint32 cNoString = 0xffffffff;
inline constexpr quint8 cTypeString = 0x03;
inline constexpr quint8 cTypeIntDec = 0x10;
inline constexpr quint8 cTypeIntHex = 0x11;
inline constexpr quint8 cTypeBoolean = 0x12;
inline constexpr int cAttributeSize = 20;

} // namespace compiledxml
