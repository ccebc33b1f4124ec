// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes through the image readers into a calculator picture: a picture that fits the
// box and a variable, or a message, never a crash or a hang.
#include "formats/calculator/pic_var.h"
#include "formats/pictures/picture_load.h"
#include "formats/pictures/picture_source.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gdx::fmt::PictureSettings settings;
    settings.box = QSize(160, 100);
    const gdx::fmt::PictureResult result =
        gdx::fmt::PictureFromImageData(std::string_view(reinterpret_cast<const char*>(data), size), settings);
    if (result.error.Failed())
        return 0;
    const gdx::fmt::MonoPicture& picture = result.picture;
    FUZZ_CHECK(picture.width >= 1 && picture.width <= 160 && picture.height >= 1 && picture.height <= 100);
    FUZZ_CHECK(!gdx::fmt::PicVarData(picture).empty());
    return 0;
}
