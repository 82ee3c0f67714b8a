select a.nameL as Last, a.nameF as First, a.nameM as M, e.name as Source, f.name as Type, b.inventory as Inventory, b.strt_dt as Start, b.end_dt as EndDate
from users a, Inventory b, WaterTypeUser c, WaterSourceType d, WaterSource e, WaterType f
where c.watertypeuserID = b.watertypeuserID and a.userID = c.userID and d.watersourcetypeID = b.watersourcetypeID and e.watersourceID = d.watersourceID and f.waterTypeID = d.watertypeID
order by a.nameL is not null, a.nameL, a.nameF is not null, a.nameF, a.nameM is not null, a.nameM, a.userID, e.name, f.name, b.strt_dt, b.inventoryID;
