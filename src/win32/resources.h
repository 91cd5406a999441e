#pragma once

// The numbers of the program's resources, shared by the resource script and the code.
#define QUORVELLA_WINDOW_ICON 1

// The program's copy of the site's page (an HTML resource), shown when the site cannot give it:
// res://<the program's path>/jqq.htm.
#define QUORVELLA_SITE_COPY_NAME "JQQ.HTM"
