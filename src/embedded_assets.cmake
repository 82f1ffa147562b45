# Files compiled into tq_core.
tq_embed(tq_core tq_site_icon_bank "${CMAKE_CURRENT_LIST_DIR}/../assets/website_image.json")
