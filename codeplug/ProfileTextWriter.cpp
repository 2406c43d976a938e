#include "codeplug/ProfileTextWriter.h"

#include "platform/xml/MarkupEscape.h"

#include <charconv>

namespace trelk {

std::string ProfileTextWriter::PrepareText(std::string_view text)
{
    constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);

    return xml::EscapeMarkup(text);
}

void ProfileTextWriter::StartDocument(std::string_view rootName, std::string_view namespaceUri)
{
    m_text += "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<";
    m_text += rootName;
    m_text += " xmlns=\"";
    m_text += namespaceUri;
    m_text += "\">\r\n";
}

void ProfileTextWriter::EndDocument(std::string_view rootName)
{
    EndTag(0, rootName);
}

void ProfileTextWriter::Indent(int depth)
{
    m_text.append(static_cast<std::size_t>(depth > 0 ? depth : 0), '\t');
}

void ProfileTextWriter::OpenTag(int depth, std::string_view name)
{
    Indent(depth);
    m_text += '<';
    m_text += name;
    m_text += ' ';
}

void ProfileTextWriter::StartTag(int depth, std::string_view name)
{
    Indent(depth);
    m_text += '<';
    m_text += name;
    m_text += ">\r\n";
}

void ProfileTextWriter::EndTag(int depth, std::string_view name)
{
    Indent(depth);
    m_text += "</";
    m_text += name;
    m_text += ">\r\n";
}

void ProfileTextWriter::Raw(std::string_view name, std::string_view value)
{
    m_text += name;
    m_text += "=\"";
    m_text += value;
    m_text += "\" ";
}

void ProfileTextWriter::Number(std::string_view name, std::uint64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Raw(name, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void ProfileTextWriter::Text(std::string_view name, std::string_view value)
{
    Raw(name, PrepareText(value));
}

void ProfileTextWriter::DropTrailingBlank()
{
    if (!m_text.empty() && m_text.back() == ' ')
        m_text.pop_back();
}

} // namespace trelk
