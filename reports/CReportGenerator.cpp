#include "reports/CReportGenerator.h"

#include "platform/text/MessageIds.h"
#include "reports/DealerTable.h"
#include "reports/ProfileCopy.h"
#include "reports/ReportKeys.h"
#include "reports/ReportTemplate.h"
#include "reports/ReportText.h"

#include "codeplug/ModelCode.h"
#include "model/ModelRules.h"
#include "model/ProductSettings.h"
#include "model/ProfileFormat.h"
#include "pages/SquelchCodes.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/StringTable.h"
#include "platform/xml/XmlError.h"
#include "platform/xml/XslTransform.h"

#include <filesystem>
#include <new>

namespace trelk::reports {

namespace {

const char* const kHandoutMarker = "<p>ABCDEFGSDGFHWRAZxVBSDFSEWASSX</p>";
const char* const kRowMarker = "ABCDEFGTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRFCKUOPQWBFDSA";

} // namespace

ReportSettings ReportSettings::Defaults()
{
    const ProductSettings& product = CurrentProductSettings();
    ReportSettings settings;
    settings.language = product.CurrentLanguage();
    settings.decimalSeparator = product.DecimalSeparator().empty() ? "." : product.DecimalSeparator();
    settings.reportDirectory = InstalledReportDirectory();
    settings.fallbackDirectory = ReportFallbackDirectory();
    settings.fileNames = FixReportFileNames(settings.language);
    return settings;
}

CReportGenerator::CReportGenerator(CDataItem root, xml::Document profile, ReportSettings settings,
                                   IPrompt* prompt)
    : m_root(std::move(root)), m_profile(std::move(profile)), m_settings(std::move(settings)), m_prompt(prompt)
{
    m_squelchText = [root = m_root, separator = m_settings.decimalSeparator](int code) {
        return FormatSquelchCode(code, root, separator);
    };
}

IPrompt& CReportGenerator::Prompt() const
{
    return m_prompt ? *m_prompt : CurrentPrompt();
}

void CReportGenerator::ShowMessage(int id) const
{
    Prompt().Show(text::Message(id), kPromptOk | kPromptWarning, id);
}

xml::Document CReportGenerator::NewDocument(const char* place) const
{
    try {
        xml::Document document;
        document.SetPreserveWhiteSpace(true);
        return document;
    } catch (const std::bad_alloc&) {
        throw CZantTrelkException(kMsgNoXmlDocument, place, 1, "create XML document failed");
    }
}

std::string CReportGenerator::ModelCode() const
{
    try {
        return m_root.GetChildByName(format::element::kFactorySetting).GetAttributeText(format::attr::kModel);
    } catch (const CZantTrelkException&) {
        return std::string(); // a profile without a model code is of no power class and kind
    }
}

int CReportGenerator::PowerClass() const
{
    return trelk::ModelCode::FromText(ModelCode()).PowerClass();
}

bool CReportGenerator::IsDisplayModel() const
{
    return IsDisplayModelCode(ModelCode());
}

std::optional<std::string> CReportGenerator::Transform(const std::string& xsl, const xml::Document& copy,
                                                       const char* place) const
{
    xml::Document style = NewDocument(place);
    if (!style.LoadXml(xsl)) {
        ShowMessage(kMsgFilesMissing);
        return std::nullopt;
    }
    return xml::XslTransform(style).Transform(copy);
}

std::optional<std::string> CReportGenerator::GenOverviewReport() const
{
    std::optional<xml::Document> copy = MakeProfileCopy(m_profile);
    std::optional<std::string> xsl = ReadReportTemplate(m_settings.reportDirectory, "Detailed.xsl");
    if (!copy || !xsl) {
        ShowMessage(kMsgFilesMissing);
        return std::nullopt;
    }
    ConvertSquelchCodes(*copy, m_squelchText);
    PrepareDetailedTemplate(*xsl, m_settings.decimalSeparator, PowerClass());
    std::optional<std::string> html = Transform(*xsl, *copy, "CReportOptionDlg::GenOverviewReport");
    if (!html)
        return std::nullopt;
    ReplaceAll(*html, kRowMarker, "<tr>");
    return TranslateKeys(*html, ReportKind::Detailed, m_settings.decimalSeparator);
}

std::optional<std::string> CReportGenerator::GenSpecReport() const
{
    const std::optional<config::DealerInfo> dealer = config::GetDealerInfo(m_settings.language);
    if (!dealer)
        return std::nullopt;
    std::optional<std::string> xsl = ReadReportTemplate(m_settings.reportDirectory, "Handout.xsl");
    std::optional<xml::Document> copy = MakeProfileCopy(m_profile);
    if (!xsl || !copy) {
        ShowMessage(kMsgFilesMissing);
        return std::nullopt;
    }
    SetEndUserVersion(*xsl);
    std::optional<std::string> html = Transform(*xsl, *copy, "CReportOptionDlg::GenSpecReport");
    if (!html)
        return std::nullopt;
    // The dealer texts go in after the transformation, as HTML text: whatever the user
    // typed there is shown, never read as markup.
    ReplaceAll(*html, kHandoutMarker, DealerTableHtml(dealer->left, dealer->middle, dealer->right));
    return TranslateKeys(*html, ReportKind::Handout, m_settings.decimalSeparator);
}

std::optional<WrittenReport> CReportGenerator::WriteReport(ReportKind kind, const std::string& html) const
{
    std::optional<ReportLocation> location = WriteReportFile(
        m_settings.reportDirectory, m_settings.fallbackDirectory, m_settings.fileNames.Of(kind), html);
    if (!location) {
        ShowMessage(kMsgReportFailed);
        return std::nullopt;
    }
    return WrittenReport{kind, IsDisplayModel(), *location};
}

std::optional<std::string> CReportGenerator::MakeHtml(ReportKind kind) const
{
    try {
        return kind == ReportKind::Handout ? GenSpecReport() : GenOverviewReport();
    } catch (const CZantTrelkException& e) {
        ShowMessage(e.MessageId());
    } catch (const xml::XmlException&) {
        ShowMessage(kMsgFilesMissing);
    } catch (const std::filesystem::filesystem_error&) {
        ShowMessage(kMsgFilesMissing);
    }
    return std::nullopt;
}

std::optional<WrittenReport> CReportGenerator::MakeReport(ReportKind kind) const
{
    std::optional<std::string> html = MakeHtml(kind);
    if (!html)
        return std::nullopt;
    return WriteReport(kind, *html);
}

} // namespace trelk::reports
