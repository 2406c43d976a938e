#pragma once
// The build's installation as the fuzz targets see it: a machine hive in a scratch directory
// pointing at the build's data, and the conversion settings and region the product loads at
// start-up. One per fuzz target, made on its first input.
#include "platform/config/ConfigStore.h"
#include "platform/config/Hive.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/TextFile.h"
#include "platform/xml/Document.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace trelk::fuzzing {

struct FuzzInstallation {
    std::unique_ptr<config::ConfigStore> store;
    xml::Document settings;
    std::string region;

    explicit FuzzInstallation(const std::string& scratchName)
    {
        const std::string dir = (std::filesystem::temp_directory_path() / scratchName).string();
        std::filesystem::create_directories(dir);
        config::Hive machine;
        machine.SetString(config::kProductKey, config::kInstallPathValue, TRELK_DATA_DIR);
        std::string error;
        if (!machine.Save(dir + "/machine.conf", &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        store = std::make_unique<config::ConfigStore>(dir + "/machine.conf", dir + "/user.conf");
        config::SetCurrentConfig(store.get());
        settings.SetSelectionNamespaces("xmlns:dfns='urn:trelk:dataprofile'");
        settings.LoadXml(text::ReadTextFile(config::InstallFilePath("lib\\UpDownGradeSetting.stv")).text);
        xml::Document regions;
        regions.SetSelectionNamespaces("xmlns:dfns='urn:trelk:dataprofile'");
        regions.LoadXml(text::ReadTextFile(config::InstallFilePath("lib\\Region.stv")).text);
        region = regions.SelectSingleNode("//dfns:Region").GetAttribute("name").value_or("");
    }
};

} // namespace trelk::fuzzing
