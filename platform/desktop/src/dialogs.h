// The printing layer's common-dialog requests answered with Qt dialogs.
#pragma once

namespace plat::dialogs {
class RequestBase;
}

namespace plat::desktop {
bool askCommonDialog(plat::dialogs::RequestBase& request);
}
