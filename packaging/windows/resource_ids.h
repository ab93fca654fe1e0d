/* Numbers of the Windows resources that the programs look up at run time. Plain C
   preprocessor only: the resource compiler reads this file too. */
#ifndef STRCRYPT_RESOURCE_IDS_H
#define STRCRYPT_RESOURCE_IDS_H

#define STRCRYPT_APPLICATION_ICON 1

#endif
