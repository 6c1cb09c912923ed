// SPDX-License-Identifier: MIT
#include "platform/ui/image.h"

#include "platform/reflect/registry.h"
#include "platform/ui/ui_values.h"

namespace tp {

// Gives the image its name-based binding and sends fill amounts from setter, property and
// operation through one clamp, so fillAmount_ stays within 0 to 1.
void Image::setFillAmount(float amount) { fillAmount_ = clampLogged(amount, 0, 1, *this, "fill amount"); }

// fillAmount is bound through its setter rather than as a plain field, so a bound value of 1.5 is
// stored as 1 and logged. The other fields are bound directly to their members, without such a
// check.
void Image::bind(Binder<Image>& b) {
  bindGraphic(b);
  b.enumeration<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}})
      .enumeration<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                              {"Vertical", FillMethod::Vertical},
                                              {"Radial", FillMethod::Radial}})
      .field("sprite", &Image::sprite)
      .field("imageType", &Image::type)  // "type" names the component in scene files
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .property<float>("fillAmount", &Image::fillAmount, &Image::setFillAmount)
      .op<float>("SetFillAmount", &Image::setFillAmount);
}

TP_REGISTER_COMPONENT(Image);

}  // namespace tp
