// The contest's notebook: 1000 entries of call and remarks, in the .NOT file.
#pragma once

namespace kalmo {

struct Notebook {};

}  // namespace kalmo
