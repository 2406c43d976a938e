// trelk: the desktop programming tool.
#include "app/TrelkApplication.h"

#if TRELK_HAVE_BINDER
#include "app/binder/InstallBinder.h"
#endif

int main(int argc, char** argv)
{
#if TRELK_HAVE_BINDER
    trelk::binder::InstallBinder();
#endif
    return trelk::app::RunTrelk(argc, argv);
}
